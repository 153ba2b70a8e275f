# The two everyday commands: `make run` and `make test`; both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench package format clean

all: build

deps:
	./scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) --parallel $(JOBS)

run: build
	$(BUILD)/app/vulo

test: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout 900

bench: build
	$(BUILD)/bench/vulo-bench
	$(BUILD)/bench/vulo-window-bench
	bench/startup.sh $(BUILD)/app/vulo $(BUILD)/bench/vulo-bare-window

package: build
	cd $(BUILD) && cpack -G DEB

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD)
