# Set-up commands: `make plugin` builds the VST 2 plug-in build/release/vst/Pindra3.so and `make install-plugin`
# copies it into ~/.vst; `make test` installs what is missing, builds with sanitizers and runs every test;
# `make bench` builds in Release and runs the benchmarks; `make demo` renders the default patch to demo.wav
# (`make demo PATCH=file.kfp` renders that patch instead); `make clang` builds the libraries with clang and fails on
# any warning of ours (`make clang CLANG_TESTS=ON` builds the tests and benchmarks too).
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
ASAN_DIR ?= build/test
TSAN_DIR ?= build/tsan

# `make stress SECONDS=3600` drives the built VST 2 module for that many wall-clock seconds in both modes (audio-thread
# and second-thread automation) at once, with a random seed, in the sanitised build; it keeps going after a finding
# and lists every one at the end (STRESS_SEED=<seed> STRESS_STEP=<step> replays one). Not part of `make test`.
SECONDS ?= 600
STRESS_DIR ?= $(ASAN_DIR)

# `make library-trial TRIAL_SECONDS=60` runs two processes on one preset library (scans, saves, saves over, marks)
# in the sanitised build and checks after a restart that nothing was lost. Not part of `make test`.
TRIAL_SECONDS ?= 60

.PHONY: library-trial stress test deps test-asan test-tsan build-asan build-tsan run-asan run-tsan bench demo plugin install-plugin clang clean viewer

# The clang build of the libraries is the cheap check that the code stays warning-free with both compilers.
test: deps test-asan test-tsan clang

deps:
	@bash scripts/install-deps

# Sanitised builds compile in unity batches: CI starts cold, where batches cost a fraction of single files.
test-asan: build-asan
	@$(MAKE) --no-print-directory run-asan

build-asan:
	cmake -S . -B $(ASAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOXARUM_SANITIZE=ON -DVOXARUM_UNITY=ON >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS)

run-asan:
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The ThreadSanitizer build compiles only what it runs: the libraries and the concurrency test programs.
test-tsan: build-tsan
	@$(MAKE) --no-print-directory run-tsan

build-tsan:
	cmake -S . -B $(TSAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOXARUM_TSAN=ON -DVOXARUM_UNITY=ON >/dev/null
	cmake --build $(TSAN_DIR) -j $(JOBS) --target voxarum_tests

run-tsan:
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L concurrency --no-tests=ignore

bench: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS)
	cmake --build build/release --target run_benchmarks

demo: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS) --target pindra3_demo
	@build/release/tools/pindra3_demo $(PATCH) 2> build/release/demo.log \
		|| { echo "engine log: build/release/demo.log"; exit 1; }
	@echo "engine log: build/release/demo.log"

plugin: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS) --target pindra3_vst2
	@echo "plug-in: build/release/vst/Pindra3.so"

# `make viewer` opens the editor on the test skin in an X11 window (VIEWER_ARGS="--scale 2 --script none" and
# --size WxH, --theme NAME, --frames N); the log goes to standard error.
viewer: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS) --target pindra3_editor_viewer
	build/release/tools/pindra3_editor_viewer $(VIEWER_ARGS)

install-plugin: plugin
	mkdir -p $(HOME)/.vst
	cp build/release/vst/Pindra3.so $(HOME)/.vst/Pindra3.so
	@echo "installed: $(HOME)/.vst/Pindra3.so"

CLANG_TESTS ?= OFF

clang:
	@bash scripts/install-deps clang
	CC=clang CXX=clang++ cmake -S . -B build/clang $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOXARUM_WERROR=ON -DVOXARUM_UNITY=ON \
		-DVOXARUM_TESTS=$(CLANG_TESTS) -DVOXARUM_BENCH=$(CLANG_TESTS) >/dev/null
	cmake --build build/clang -j $(JOBS) $(if $(filter ON,$(CLANG_TESTS)),,--target voxarum_libraries)

clean:
	rm -rf build

stress: deps
	cmake -S . -B $(STRESS_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOXARUM_SANITIZE=ON -DVOXARUM_UNITY=ON >/dev/null
	cmake --build $(STRESS_DIR) -j $(JOBS) --target vst2_stress
	@seed=$$(od -An -N4 -tu4 /dev/urandom | tr -d ' '); cd $(STRESS_DIR) && \
	for mode in audio threaded; do \
		ASAN_OPTIONS=detect_leaks=1 tests/vst2_stress --plugin=vst/Pindra3.so --seconds=1e12 --wall-seconds=$(SECONDS) \
			--keep-going --seed=$$seed --log=stress-$$mode.log $$( [ $$mode = threaded ] && echo --threaded ) \
			> stress-$$mode.out 2>&1 & \
	done; wait; \
	grep -h "FINDING\|mode, seeds\|passed\|FAILED" stress-audio.out stress-threaded.out; \
	! grep -q FINDING stress-audio.out stress-threaded.out

library-trial: deps
	cmake -S . -B $(ASAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOXARUM_SANITIZE=ON -DVOXARUM_UNITY=ON >/dev/null
	cmake --build $(ASAN_DIR) -j $(JOBS) --target preset_library_trial
	ASAN_OPTIONS=detect_leaks=1 $(ASAN_DIR)/tests/preset_library_trial --seconds $(TRIAL_SECONDS)
