# make demo  - build vamop and run it on a scratch copy of the sample mailer directory
# make test  - build everything with warnings as errors and run every test
#
# The build directory is configured once; after that CMake notices new or
# removed sources itself, so an unchanged tree builds nothing.
BUILD ?= build
DEMO  := $(BUILD)/demo
ARGS  ?=

.PHONY: deps build test demo clean

deps:
	@tools/ensure-deps.sh

$(BUILD)/build.ninja:
	@tools/ensure-deps.sh
	cmake -S . -B $(BUILD) -G Ninja

build: $(BUILD)/build.ninja
	cmake --build $(BUILD)

# Warnings are errors here (and in CI), not in the demo: a newer compiler's
# new warning must not stop a user from trying the program.
test: deps
	@grep -qx 'VAMO_WERROR:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || \
	  cmake -S . -B $(BUILD) -G Ninja -DVAMO_WERROR=ON
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure

# Only vamop and the maker of the sample's log, day file and BINKLEY.SCD,
# which are made for the three weeks before today.
demo: $(BUILD)/build.ninja
	cmake --build $(BUILD) --target vamop sample_mailer
	rm -rf $(DEMO) && cp -r examples $(DEMO)
	$(BUILD)/sample_mailer $(DEMO)
	cd $(DEMO) && BINKLEY=$(CURDIR)/$(DEMO) $(CURDIR)/$(BUILD)/vamop $(ARGS)

clean:
	rm -rf $(BUILD)
