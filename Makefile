# The two everyday commands: `make run` and `make test`; both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
# Under CI (which sets CI) any compiler warning fails the build.
WERROR ?= $(if $(filter-out 0 false no,$(CI)),ON,OFF)
# The developer's tree builds everything: tests, their sanitized twin and the benchmarks. A plain
# `cmake -S . -B build` builds only the programs and the tests; -DBUILD_TESTING=OFF only the programs.
CMAKE_OPTIONS ?= -DVULO_BENCHMARKS=ON -DVULO_SANITIZERS=ON -DVULO_WARNINGS_AS_ERRORS=$(WERROR)

.PHONY: all deps configure build run test bench package windows windows-build windows-test format clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_OPTIONS)

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

run: build
	$(BUILD)/bin/vulo

test: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout 900
	$(MAKE) windows-test

# Windows: cross-built with MinGW-w64 into a tree of its own, tested under a wine of its own, whose server
# and services run from before CTest starts until it ends (scripts/with-wine). Its tests compare
# vulo-table.exe with the Linux vulo-table built above.
WINDOWS_BUILD ?= build-windows
WINDOWS_OPTIONS ?= -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
	-DVULO_WARNINGS_AS_ERRORS=$(WERROR) -DVULO_LINUX_TABLE=$(abspath $(BUILD))/bin/vulo-table

# The window needs Qt for Windows, which scripts/build-qt-mingw builds once into a cache outside the
# checkout (about half an hour on two cores) and finds there from then on.
windows-build: build
	scripts/build-qt-mingw >/dev/null
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja $(WINDOWS_OPTIONS) -DVULO_WINDOW=ON \
		-DVULO_QT_PREFIX="$$(scripts/build-qt-mingw --print-prefix)"
	cmake --build $(WINDOWS_BUILD) --parallel $(JOBS)

windows-test: windows-build
	scripts/with-wine $(WINDOWS_BUILD)/wineprefix \
		ctest --test-dir $(WINDOWS_BUILD) --output-on-failure --timeout 900

# vulo.exe and vulo-table.exe with what they need, their licences and a German short guide, as a zip to
# unpack and start from, and beside it as an MSI that installs them (packaging/windows/installer.cmake).
# Both signed where VULO_SIGN_CERT names a certificate (packaging/windows/signing.cmake).
windows: windows-build
	cd $(WINDOWS_BUILD) && cpack -G ZIP

bench: build
	$(BUILD)/bin/vulo-bench
	$(BUILD)/bin/vulo-window-bench
	$(BUILD)/bin/vulo-attack-measure
	bench/startup.sh $(BUILD)/bin/vulo $(BUILD)/bin/vulo-like-window $(BUILD)/bin/vulo-bare-window
	bench/generate_accessibility.sh $(BUILD)/bin/vulo
	bench/speech_delay.sh $(BUILD)/bin/vulo $(BUILD)/bin/vulo-table

package: build
	cd $(BUILD) && cpack -G DEB

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
