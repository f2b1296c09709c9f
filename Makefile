# Set-up commands: `make plugin` builds the VST 2 plug-in build/release/vst/Pindra3.so, `make package` packs it
# with its resources and `make install-plugin` installs both (the module into ~/.vst, the machine's copy for Ardour);
# `make uninstall-plugin` removes what the install wrote; `make test` installs what is missing, builds with
# sanitizers and runs every test;
# `make bench` builds in Release and runs the benchmarks; `make demo` renders the default patch to demo.wav
# (`make demo PATCH=file.kfp` renders that patch instead, `make demo PRESET="Warm Pad"` a factory preset by its name);
# `make clang` builds the libraries with clang and fails on any warning of ours (`make clang CLANG_TESTS=ON` builds
# the tests and benchmarks too).
# JOBS bounds the compilers running at once in every step of a target, the static libraries and the plain module's
# build for the tests included.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
ASAN_DIR ?= build/test
TSAN_DIR ?= build/tsan
# The sanitised builds and the clang check keep line tables only: reports still name file, line and function, and a
# cold build spends a tenth less on debug information.
TEST_DEBUG_FLAGS ?= -g1
TEST_DEBUG = -DCMAKE_C_FLAGS_DEBUG="$(TEST_DEBUG_FLAGS)" -DCMAKE_CXX_FLAGS_DEBUG="$(TEST_DEBUG_FLAGS)"

# `make stress SECONDS=3600` drives the built VST 2 module for that many wall-clock seconds in both modes (audio-thread
# and second-thread automation) at once, with a random seed, in the sanitised build; it keeps going after a finding
# and lists every one at the end (STRESS_SEED=<seed> STRESS_STEP=<step> replays one). Not part of `make test`.
SECONDS ?= 600
STRESS_DIR ?= $(ASAN_DIR)

# `make crash-trial CRASH_TRIALS=30` kills (SIGKILL) one or two processes at random moments of every kind of preset
# library change, each kind that many times, and checks after each kill that no preset, row or mark was lost
# (CRASH_SEED=<seed> replays a run). `make stress` runs it after the module's stress run.
CRASH_TRIALS ?= 30
CRASH_SEED ?=

# `make library-trial TRIAL_SECONDS=60` runs two processes on one preset library (scans, saves, saves over, marks)
# in the sanitised build and checks after a restart that nothing was lost. Not part of `make test`.
TRIAL_SECONDS ?= 60

.PHONY: fuzz library-trial crash-trial stress test deps test-deps check-layers check-log-formats test-asan test-tsan build-asan build-tsan run-asan run-tsan bench demo plugin package install-plugin uninstall-plugin clang clean viewer

# ctest's own summary names a skipped topic without its reason and prints nothing of a passing one: the end of
# `make test` prints, from the record each run writes (Testing/topics.xml), every topic skipped or not run with its
# reason and the real-host topics' lines naming the other makers' plug-ins beside Pindra3, of this make's runs
# only, failed or not (scripts/test-report); the status stays the runs'.
test: test-deps check-layers check-log-formats
	@since=$$(date +%s); status=0; \
	$(MAKE) --no-print-directory test-asan test-tsan || status=$$?; \
	scripts/test-report --since $$since $(ASAN_DIR) $(TSAN_DIR); \
	exit $$status

# The record keeps every topic's output: the real-host topics' lines come at the end of outputs longer than ctest's
# 1 kB for a passing topic.
CTEST_RECORD = --output-junit Testing/topics.xml --test-output-size-passed 1048576

# Folders are the layers: includes only downwards, rooms of at most 40 sources, concrete controls through their base.
check-layers:
	@scripts/check-layers

# The log's formats use only the conversions its writer knows; checked before anything is built.
check-log-formats:
	@scripts/check-log-formats

deps:
	@bash scripts/install-deps

# The tests also play the plug-in in real hosts (Ardour, MusE), installed here when missing.
test-deps:
	@bash scripts/install-deps --test-hosts

# Sanitised builds compile in unity batches (CI starts cold, where batches cost a fraction of single files) and with
# clang, which generates sanitised code in half of GCC's time, with its warnings as errors (the release builds, the
# module's included, compile with GCC).
# A build folder configured with another compiler starts its configuration afresh (CMake would keep the compiler
# and forget the other settings).
CLANG_FOLDER = bash scripts/install-deps clang libclang-rt-14-dev && \
	{ grep -qs '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++' $(1)/CMakeCache.txt || rm -rf $(1)/CMakeCache.txt $(1)/CMakeFiles; } && \
	CC=clang CXX=clang++ cmake -S . -B $(1) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug $(TEST_DEBUG) -DVOXARUM_UNITY=ON \
	-DVOXARUM_WERROR=ON
# The sanitised build also checks every benchmark's sources with the compiler (nothing linked or run:
# bench/CMakeLists.txt), so that a rename cannot break a benchmark unseen.
SANITISED_CONFIGURE = $(call CLANG_FOLDER,$(1)) -DVOXARUM_SANITIZE=ON -DVOXARUM_BENCH=ON -DVOXARUM_BENCH_COMPILE_ONLY=ON \
	>/dev/null

test-asan: build-asan
	@$(MAKE) --no-print-directory run-asan

# The tests also play the module as it ships, a plain Release build with its static dependencies: built here, as a
# step of the build, after the sanitised build (tests/QV_VST/vst2.cmake).
build-asan:
	$(call SANITISED_CONFIGURE,$(ASAN_DIR))
	cmake --build $(ASAN_DIR) -j $(JOBS)
	JOBS=$(JOBS) cmake --build $(ASAN_DIR) --target pindra3_plain_module

run-asan:
	cd $(ASAN_DIR) && JOBS=$(JOBS) ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure \
		-j $(JOBS) $(CTEST_RECORD)

# The ThreadSanitizer build compiles only what it runs: the libraries and the concurrency test programs, with clang
# as the other sanitised build.
test-tsan: build-tsan
	@$(MAKE) --no-print-directory run-tsan

build-tsan:
	$(call CLANG_FOLDER,$(TSAN_DIR)) -DVOXARUM_TSAN=ON >/dev/null
	cmake --build $(TSAN_DIR) -j $(JOBS) --target voxarum_tests

run-tsan:
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L concurrency --no-tests=ignore \
		$(CTEST_RECORD)

bench: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS)
	cmake --build build/release -j $(JOBS) --target run_benchmarks

demo: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS) --target pindra3_demo
	@patch="$(PATCH)"; \
	if [ -n "$(PRESET)" ]; then \
		patch="$$(find soundsets -name '$(PRESET).kfp' -print -quit)"; \
		[ -n "$$patch" ] || { echo "no factory preset named '$(PRESET)'; the factory presets are:"; \
			find soundsets -name '*.kfp' -printf '  %f\n' | sed 's/\.kfp$$//' | sort; exit 1; }; \
	fi; \
	build/release/tools/pindra3_demo $${patch:+"$$patch"} 2> build/release/demo.log \
		|| { echo "engine log: build/release/demo.log"; exit 1; }
	@echo "engine log: build/release/demo.log"

# The module links into itself every library a Linux desktop may lack, built once from Debian's source packages
# into STATIC_DEPS_CACHE (scripts/build-static-deps); the build folder then links them (VOXARUM_STATIC_DEPS).
STATIC_DEPS_CACHE ?= build/static-deps

plugin: deps
	@JOBS=$(JOBS) bash scripts/build-static-deps $(STATIC_DEPS_CACHE)
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON \
		-DVOXARUM_STATIC_DEPS=$(abspath $(STATIC_DEPS_CACHE)) >/dev/null
	cmake --build build/release -j $(JOBS) --target pindra3_vst2 pindra3_resources pindra3_factory_soundset
	@echo "plug-in: build/release/vst/Pindra3.so"

# `make package`: build/package/Pindra3-<version>-linux-x86_64.tar.gz, the module, its resource folder, the factory
# sound set and INSTALL.txt; `make install-plugin` installs the same for the current user and `make uninstall-plugin`
# removes them again (scripts/package-plugin).
package: plugin
	@bash scripts/package-plugin package build/release build/package

# `make viewer` opens the editor on the product's skin (skin/) in an X11 window (VIEWER_ARGS="--scale 2 --theme Light"
# and --size WxH, --script NAME|none, --skin tests/skin, --frames N); the log goes to standard error.
viewer: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DVOXARUM_TESTS=OFF -DVOXARUM_BENCH=ON >/dev/null
	cmake --build build/release -j $(JOBS) --target pindra3_editor_viewer
	build/release/tools/pindra3_editor_viewer $(VIEWER_ARGS)

# A user who may not write the build folder (another user's built clone) installs what it holds, without building.
install-plugin:
	@if [ ! -e build/release ] || [ -w build/release/CMakeCache.txt ] || \
	    { [ ! -e build/release/CMakeCache.txt ] && [ -w build/release ]; }; then \
		$(MAKE) --no-print-directory plugin; \
	else \
		echo "make install-plugin: build/release is not yours to write: installing the plug-in built there, as it is"; \
	fi
	@bash scripts/package-plugin install build/release

uninstall-plugin:
	@bash scripts/package-plugin uninstall

CLANG_TESTS ?= OFF
CLANG_DIR ?= build/clang
# Without the tests the check only parses and checks the libraries (clang reports all our warnings from its front
# end), generating no code: about half the cost of compiling them.
CLANG_SYNTAX_ONLY = $(if $(filter ON,$(CLANG_TESTS)),OFF,ON)

clang:
	@bash scripts/install-deps clang
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug $(TEST_DEBUG) -DVOXARUM_WERROR=ON -DVOXARUM_UNITY=ON \
		-DVOXARUM_TESTS=$(CLANG_TESTS) -DVOXARUM_BENCH=$(CLANG_TESTS) -DVOXARUM_SYNTAX_ONLY=$(CLANG_SYNTAX_ONLY) >/dev/null
	cmake --build $(CLANG_DIR) -j $(JOBS) $(if $(filter ON,$(CLANG_TESTS)),,--target voxarum_libraries)

clean:
	rm -rf build

# `make fuzz` builds the libFuzzer programs of fuzz/ with clang in build/fuzz and writes their seed corpus into
# build/fuzz/corpus (not part of `make test`, which only replays the seeds and the finds). One run:
# build/fuzz/fuzz/fuzz_svg -max_total_time=600 build/fuzz/corpus/svg; a find goes into
# tests/fixtures/fuzz-found/<target>/ with the test that shows it.
fuzz:
	@bash scripts/install-deps clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXARUM_FUZZ=ON \
		-DVOXARUM_TESTS=OFF -DVOXARUM_UNITY=ON >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_programs
	build/fuzz/fuzz/fuzz_write_seeds build/fuzz/corpus

stress: deps
	$(call SANITISED_CONFIGURE,$(STRESS_DIR))
	cmake --build $(STRESS_DIR) -j $(JOBS) --target vst2_stress
	@seed=$$(od -An -N4 -tu4 /dev/urandom | tr -d ' '); cd $(STRESS_DIR) && \
	for mode in audio threaded; do \
		ASAN_OPTIONS=detect_leaks=1 tests/vst2_stress --plugin=vst/Pindra3.so --seconds=1e12 --wall-seconds=$(SECONDS) \
			--keep-going --seed=$$seed --log=stress-$$mode.log $$( [ $$mode = threaded ] && echo --threaded ) \
			> stress-$$mode.out 2>&1 & \
	done; wait; \
	grep -h "FINDING\|mode, seeds\|passed\|FAILED" stress-audio.out stress-threaded.out; \
	! grep -q FINDING stress-audio.out stress-threaded.out
	@$(MAKE) --no-print-directory crash-trial

crash-trial: deps
	$(call SANITISED_CONFIGURE,$(STRESS_DIR))
	cmake --build $(STRESS_DIR) -j $(JOBS) --target preset_library_crash_trial
	ASAN_OPTIONS=detect_leaks=0 $(STRESS_DIR)/tests/preset_library_crash_trial --trials $(CRASH_TRIALS) \
		$(if $(CRASH_SEED),--seed $(CRASH_SEED))

library-trial: deps
	$(call SANITISED_CONFIGURE,$(ASAN_DIR))
	cmake --build $(ASAN_DIR) -j $(JOBS) --target preset_library_trial
	ASAN_OPTIONS=detect_leaks=1 $(ASAN_DIR)/tests/preset_library_trial --seconds $(TRIAL_SECONDS)
