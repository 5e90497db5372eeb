# The two commands a fresh machine needs: `make play` and `make test`.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
O0_BUILD ?= build-O0
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# Compiled objects are shared between build folders and runs when ccache is installed.
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# Sanitizer runs: any UB report fails the test; leaks from system libraries are suppressed
# by tests/lsan.supp (none of ours).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp

# The window tests under the virtual X server are left out of the sanitizer run: each takes
# close to a minute instrumented (they take turns on the one display), and the X/GL driver
# modules SDL loads and unloads leave leak reports LSan cannot name for suppression. They run
# uninstrumented in test-unit. The steady-frame allocation counts hold the optimised build,
# which test-unit runs; the unoptimised sanitizer build copies where that one does not.
ASAN_EXCLUDE = ^(WindowTest|OverlaysWindowTest|Levels/SteadyFrameTest)\.

.PHONY: setup configure build test play bench check clean \
  test-unit test-asan test-fuzz test-determinism fuzz

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Every check: the tests, the same tests under AddressSanitizer + UBSan, a short run of each
# fuzz target, and the -O0/-O2 determinism of the level runs. Every stage runs; the summary
# names the ones that failed.
test: setup
	@failed=""; \
	for stage in test-unit test-asan test-fuzz test-determinism; do \
	  start=$$(date +%s); \
	  echo "== $$stage"; \
	  if $(MAKE) --no-print-directory $$stage; then r=ok; else r=FAILED; failed="$$failed $$stage"; fi; \
	  echo "== $$stage: $$r in $$(( $$(date +%s) - start )) s"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: failed:$$failed"; exit 1; fi; \
	echo "make test: every stage passed"

test-unit: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: setup
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
	  -DPELMORA_SANITIZE=ON $(LAUNCHER) >/dev/null
	@$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) --timeout 900 \
	  -E '$(ASAN_EXCLUDE)'

$(FUZZ_BUILD)/fuzz-targets.txt: setup
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DPELMORA_FUZZ=ON $(LAUNCHER) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)

test-fuzz: $(FUZZ_BUILD)/fuzz-targets.txt
	@cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Each fuzz target for FUZZ_SECONDS (one after another); crash inputs stay in
# $(FUZZ_BUILD)/fuzz/work/TARGET/crash-*.
fuzz: $(FUZZ_BUILD)/fuzz-targets.txt
	@status=0; while IFS='|' read -r name bin seeds; do \
	  [ -n "$$name" ] || continue; \
	  echo "== $$name for $(FUZZ_SECONDS) s"; \
	  $(SANITIZER_ENV) fuzz/run_fuzzer.sh "$$bin" $(FUZZ_SECONDS) \
	    $(CURDIR)/$(FUZZ_BUILD)/fuzz/work/$$name $$(echo "$$seeds" | tr ';' ' ') \
	    >$(FUZZ_BUILD)/fuzz/$$name.log 2>&1 || { status=1; echo "$$name: FOUND A FAULT"; tail -40 $(FUZZ_BUILD)/fuzz/$$name.log; }; \
	  grep -h '^stat::number_of_executed_units' $(FUZZ_BUILD)/fuzz/$$name.log || true; \
	done < $(FUZZ_BUILD)/fuzz-targets.txt; exit $$status

# pelmora-sim built at -O0 must play every story level to the same state hashes as the -O2
# build (the -ffp-contract=off rule keeps float results equal).
test-determinism: build
	@cmake -S . -B $(O0_BUILD) -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0" $(LAUNCHER) >/dev/null
	@cmake --build $(O0_BUILD) -j $(JOBS) --target pelmora-sim
	@bash tests/tools/determinism.sh $(BUILD)/pelmora-sim $(O0_BUILD)/pelmora-sim --mode story

play: build
	@[ ! -x $(BUILD)/pelmora ] || [ -d $(BUILD)/thumbnails/lv ] || $(BUILD)/pelmora --mute --render-thumbnails $(BUILD)/thumbnails || true
	@if [ -x $(BUILD)/pelmora ]; then $(BUILD)/pelmora; else $(BUILD)/pelmora-sim run Sample --seconds 10; fi

check: build
	@$(BUILD)/pelmora-sim fmt --check
	@$(BUILD)/pelmora-sim check

# The drawn-frame figures: the story level and the domino level heaviest to draw, each played
# through Play in the window with the software renderer at 540x960 under a virtual X server
# (skipped where there is none).
# The 2D layer figure: the domino pair run in turns LAYER_ROUNDS times, printed as the median
# ratio of the engine layer over bare Box2D (budget 1.05).
DRAW_BENCH_SCENE ?= StoryLv43
DRAW_BENCH_SCENES ?= $(DRAW_BENCH_SCENE) Level29
LAYER_ROUNDS ?= 15
bench: build
	@$(BUILD)/pelmora-bench
	@$(BUILD)/pelmora-bench --layer-ratio=$(LAYER_ROUNDS) | grep '^2D layer'
	@if [ ! -x $(BUILD)/pelmora ]; then echo "drawn frame: skipped (the window app is not built)"; \
	elif ! command -v xvfb-run >/dev/null 2>&1; then echo "drawn frame: skipped (no xvfb-run)"; \
	else for scene in $(DRAW_BENCH_SCENES); do \
	  xvfb-run -a -s '-screen 0 540x960x24' $(BUILD)/pelmora --mute --window 540x960 \
	    --scene $$scene --frame-times $(BUILD)/frame-times-$$scene.txt | grep '^drawn frame' \
	    || echo "drawn frame $$scene: the window app could not run"; done; fi

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(O0_BUILD)
