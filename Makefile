# The two commands of the README: each one sets the machine up, builds, then runs or tests.
# `make web` builds the web page into build-web/site/, and `make web-serve` serves it.
BUILD ?= build
PREFIX ?= /usr/local

FUZZ_SECONDS ?= 300

.PHONY: all setup setup-web build web web-serve run test fuzz install clean

all: build

setup:
	@scripts/setup

setup-web:
	@scripts/setup web

build: setup
	@cmake --build $(BUILD)

# The page's build takes the font layout tool from the native build.
web: setup-web
	@cmake --build $(BUILD) --target font_generator
	@[ -f build-web/build.ninja ] || emcmake cmake -S . -B build-web -G Ninja \
	  -DCMAKE_BUILD_TYPE=Release -DGREETING_WERROR=ON \
	  -DGREETING_HOST_FONT_GENERATOR=$(abspath $(BUILD))/src/devices/font_generator/font_generator
	@cmake --build build-web --target site

web-serve: web
	@node scripts/serve-site.mjs build-web/site 8000

run: build
	@$(BUILD)/greeting

test: build web
	@cd $(BUILD) && ctest --output-on-failure -j2

# Each fuzz target for FUZZ_SECONDS, all at once, in a Clang build of its own (build-fuzz/).
fuzz:
	@scripts/fuzz $(FUZZ_SECONDS)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	@rm -rf $(BUILD) build-web
