# make demo  - build and run vamop on a scratch copy of the sample mailer directory
# make test  - build and run every test
BUILD ?= build
DEMO  := $(BUILD)/demo
ARGS  ?=

.PHONY: deps build test demo clean

deps:
	@tools/ensure-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DVAMO_WERROR=ON
	cmake --build $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure

demo: build
	rm -rf $(DEMO) && cp -r examples $(DEMO)
	cd $(DEMO) && BINKLEY=$(CURDIR)/$(DEMO) $(CURDIR)/$(BUILD)/vamop $(ARGS)

clean:
	rm -rf $(BUILD)
