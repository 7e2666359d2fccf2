# make demo     - build vamop and run it on a scratch copy of the sample mailer directory
# make test     - build everything, the tests among it, and run every test
# make package  - build the .deb, build/vamo_3.0_amd64.deb
#
# One build directory serves all three: it is configured once, and make test
# only adds the tests to it (the same flags), so after make demo it compiles
# only what the demo did not. CMake notices new or removed sources itself, so
# an unchanged tree builds nothing.
#   WERROR=ON  warnings are errors (CI); kept in the build directory
#   JOBS=N     build with N jobs (default: Ninja's, one per core and two more)
BUILD ?= build
DEMO  := $(BUILD)/demo
ARGS  ?=
WERROR ?=
JOBS  ?=
CMAKE_BUILD := cmake --build $(BUILD) $(if $(JOBS),-j $(JOBS))

.PHONY: deps build test demo package clean

deps:
	@tools/ensure-deps.sh test

$(BUILD)/build.ninja:
	@tools/ensure-deps.sh demo
	cmake -S . -B $(BUILD) -G Ninja

build: $(BUILD)/build.ninja
	$(CMAKE_BUILD)

test: deps
	@grep -qx 'VAMO_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null && [ -z "$(WERROR)" ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DVAMO_TESTS=ON $(if $(WERROR),-DVAMO_WERROR=$(WERROR))
	$(CMAKE_BUILD)
	ctest --test-dir $(BUILD) --output-on-failure

# Only vamop and vamosample, the maker of the sample mailer directory, whose
# log and day file are made for the three weeks before today.
demo: $(BUILD)/build.ninja
	$(CMAKE_BUILD) --target vamop vamosample
	rm -rf $(DEMO)
	$(BUILD)/vamosample $(DEMO) >/dev/null
	cd $(DEMO) && BINKLEY=$(CURDIR)/$(DEMO) $(CURDIR)/$(BUILD)/vamop $(ARGS)

# The programs as the package has them, stripped, their debug symbols in
# $(BUILD)/debug/; cpack checks nothing, tests/e2e/install.sh runs lintian.
package: $(BUILD)/build.ninja
	@tools/ensure-deps.sh package
	$(CMAKE_BUILD)
	cd $(BUILD) && cpack

clean:
	rm -rf $(BUILD)
