# The two commands a fresh machine needs: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: setup configure build test play bench check clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

play: build
	@[ ! -x $(BUILD)/pelmora ] || [ -d $(BUILD)/thumbnails/lv ] || $(BUILD)/pelmora --mute --render-thumbnails $(BUILD)/thumbnails || true
	@if [ -x $(BUILD)/pelmora ]; then $(BUILD)/pelmora; else $(BUILD)/pelmora-sim run Sample --seconds 10; fi

check: build
	@$(BUILD)/pelmora-sim fmt --check
	@$(BUILD)/pelmora-sim check

bench: build
	@$(BUILD)/pelmora-bench

clean:
	@rm -rf $(BUILD)
