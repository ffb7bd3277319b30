# The two commands of the README: each one sets the machine up, builds, then runs or tests.
BUILD ?= build
PREFIX ?= /usr/local

.PHONY: all setup build run test install clean

all: build

setup:
	@scripts/setup

build: setup
	@cmake --build $(BUILD)

run: build
	@$(BUILD)/greeting

test: build
	@cd $(BUILD) && ctest --output-on-failure -j2

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	@rm -rf $(BUILD)
