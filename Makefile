# Set-up commands: `make plugin` builds the VST 2 plug-in build/release/vst/Pindra3.so and `make install-plugin`
# copies it into ~/.vst; `make test` installs what is missing, builds with sanitizers and runs every test;
# `make bench` builds in Release and runs the benchmarks; `make demo` renders the default patch to demo.wav
# (`make demo PATCH=file.kfp` renders that patch instead).
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: test deps test-asan test-tsan bench demo plugin install-plugin clean

test: deps test-asan test-tsan

deps:
	@bash scripts/install-deps

test-asan:
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOXARUM_SANITIZE=ON >/dev/null
	cmake --build build/test -j $(JOBS)
	cd build/test && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

test-tsan:
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DVOXARUM_TSAN=ON >/dev/null
	cmake --build build/tsan -j $(JOBS)
	cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L concurrency --no-tests=ignore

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

install-plugin: plugin
	mkdir -p $(HOME)/.vst
	cp build/release/vst/Pindra3.so $(HOME)/.vst/Pindra3.so
	@echo "installed: $(HOME)/.vst/Pindra3.so"

clean:
	rm -rf build
