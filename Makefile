# The two commands of the README: each one sets the machine up, builds, then runs or tests.
# `make web` builds the web page into build-web/site/, and `make web-serve` serves it.
# `make install`, `make deb` and `make dist` are for people who run the program: they build the
# two programs alone, as a packager does, and set up nothing.
BUILD ?= build
PREFIX ?= /usr/local

FUZZ_SECONDS ?= 300

.PHONY: all setup setup-web build web web-serve run test golden fuzz install deb dist clean

all: build

setup:
	@scripts/setup

setup-web:
	@scripts/setup web

build: setup
	@cmake --build $(BUILD)

# The page's build takes the font layout tool, the icon drawer and the simulator (which draws
# the page's preview picture) from the native build.
web: setup-web
	@cmake --build $(BUILD) --target font_generator greeting-icon greeting-sim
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

# The golden files written anew from what the program does now: the fifteen carols' tone traces.
# Look at `git diff` before committing them.
golden: build
	@GREETING_REWRITE_GOLDEN=1 $(BUILD)/tests/e2e/e2e_test --gtest_filter='Tunes.EveryCarol*'

# Each fuzz target for FUZZ_SECONDS, all at once, in a Clang build of its own (build-fuzz/).
fuzz:
	@scripts/fuzz $(FUZZ_SECONDS)

# A plain Release build of the programs in build-install/, with the distribution's hardening
# flags where dpkg-buildflags gives them, installed stripped under PREFIX (and DESTDIR).
install:
	@[ -f build-install/CMakeCache.txt ] || { \
	  if command -v dpkg-buildflags > /dev/null; then \
	    eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP='-g -O2' \
	      DEB_CXXFLAGS_MAINT_STRIP='-g -O2' dpkg-buildflags --export=sh)"; \
	    export CFLAGS="$$CFLAGS $$CPPFLAGS" CXXFLAGS="$$CXXFLAGS $$CPPFLAGS"; \
	  fi; \
	  cmake -S . -B build-install -DCMAKE_BUILD_TYPE=Release; }
	@cmake --build build-install --parallel $$(n=$$(nproc); echo $$((n < 8 ? n : 8)))
	@cmake --install build-install --prefix $(PREFIX) --strip

# The Debian packages, built by dpkg-buildpackage from a copy of the tree, into build-deb/.
deb:
	@scripts/build-deb build-deb

# The source tarball and the web page's, with their SHA-256 sums, into build-dist/.
dist: web
	@scripts/dist build-dist build-web/site

clean:
	@rm -rf $(BUILD) build-web build-install build-deb build-dist
