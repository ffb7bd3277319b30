# The two commands of the README: each one sets the machine up, builds, then runs or tests.
BUILD ?= build
PREFIX ?= /usr/local

FUZZ_SECONDS ?= 300

.PHONY: all setup build run test fuzz install clean

all: build

setup:
	@scripts/setup

build: setup
	@cmake --build $(BUILD)

run: build
	@$(BUILD)/greeting

test: build
	@cd $(BUILD) && ctest --output-on-failure -j2

# Each fuzz target for FUZZ_SECONDS, all at once, in a Clang build of its own (build-fuzz/).
fuzz:
	@scripts/fuzz $(FUZZ_SECONDS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	@rm -rf $(BUILD)
