# The two commands of the README: `make run` and `make test`.
GAME ?= brambles
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all deps configure build run test clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@scripts/run-game $(BUILD) $(GAME)

test: build
	@cd $(BUILD) && ctest --output-on-failure --timeout 300 -j4

clean:
	rm -rf $(BUILD)
