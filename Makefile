# The two commands of the README: `make run` and `make test`.
GAME ?= brambles
BUILD ?= build
CMAKE_FLAGS ?=
# Our own builds treat warnings as errors; a plain cmake build does not.
WERROR_FLAGS = -DKWT_WERROR=ON

.PHONY: all deps configure build run test clean sanitize fuzz install uninstall package package-windows

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(WERROR_FLAGS) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@scripts/run-game $(BUILD) $(GAME)

# The Windows programs' tests run them under Wine, which only make test needs.
test: build
	@scripts/install-deps --windows
	@cd $(BUILD) && ctest --output-on-failure --timeout 300 -j4

clean:
	rm -rf $(BUILD)

# make install PREFIX=/usr/local (DESTDIR=/staging honoured): the programs,
# help, desktop entries, icons, metainfo, manual pages and documents; only
# what it installs is built. make uninstall with the same PREFIX and DESTDIR
# removes exactly that, and the folders the install made.
PREFIX ?= /usr/local
install: configure
	@cmake --build $(BUILD) --target kwt_installation
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake -DKWT_BUILD="$(abspath $(BUILD))" -DKWT_PREFIX="$(PREFIX)" -P cmake/KwtUninstall.cmake

# make package: $(PACKAGE_BUILD)/kestrel-cards_<version>_<arch>.deb, from a
# Release build of what the package holds (no tests).
PACKAGE_BUILD ?= build-package
package: deps
	@cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(WERROR_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(PACKAGE_BUILD) --target kwt_installation
	@cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null && ls $(CURDIR)/$(PACKAGE_BUILD)/kestrel-cards_*.deb

# make package-windows: $(WINDOWS_PACKAGE_BUILD)/kestrel-cards-<version>-windows.zip
# (the programs, help and licence in one folder) and ...-setup.exe (the
# installer, dist/windows/installer.nsi), cross-built with MinGW-w64 in
# Release; the pictures come from the package build's host tools.
WINDOWS_PACKAGE_BUILD ?= build-windows-package
package-windows: deps
	@cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(WERROR_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(PACKAGE_BUILD) --target kwt_pictures
	@cmake -S . -B $(WINDOWS_PACKAGE_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	       -DKWT_PICTURES_DIR=$(abspath $(PACKAGE_BUILD))/assets -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	       $(WERROR_FLAGS) >/dev/null
	@cmake --build $(WINDOWS_PACKAGE_BUILD) --target kwt_package_windows
	@ls $(abspath $(WINDOWS_PACKAGE_BUILD))/kestrel-cards-*-windows.zip $(abspath $(WINDOWS_PACKAGE_BUILD))/kestrel-cards-*-setup.exe

# The sanitizer suite: a second build with AddressSanitizer and
# UndefinedBehaviorSanitizer, its tests run with every fault fatal. Leaks that
# Qt and the libraries beneath it keep until exit are suppressed
# (tests/sanitize/lsan.supp). Left out by default: the end-to-end tests
# (label e2e) and the Windows cross-build (label windows); see
# tests/sanitize/README.md. SANITIZE_EXCLUDE='^windows$' brings the
# end-to-end tests in.
SANITIZE_BUILD ?= build-asan
SANITIZE_EXCLUDE ?= ^(e2e|windows)$$
SANITIZE_ENV = \
	ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DKWT_SANITIZE=ON $(WERROR_FLAGS) $(CMAKE_FLAGS) >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD)
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure --timeout 600 -j4 -LE '$(SANITIZE_EXCLUDE)'

# The fuzz targets of tests/fuzz (see its run script): a third build in
# build-fuzz/ with Clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer; each target runs FUZZ_SECONDS (60 by default),
# FUZZ_TARGETS names some of them.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

fuzz: deps
	@scripts/install-fuzz-deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DKWT_FUZZ=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_BUILD) --target kwt_fuzz
	@tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)
