# The everyday entry points; the build itself is CMake with the presets in CMakePresets.json.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SOURCES = $(shell find src tests bench fuzz -path '*/node_modules' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print 2>/dev/null)

.PHONY: run test asan bench fuzz kill format clean deps web serve web-test

FUZZ_SECONDS ?= 30

deps:
	@bash tools/install-deps.sh

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target weaponsim
	./build/release/weaponsim

test: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	ctest --preset debug -j $(JOBS)

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	@set -e; found=0; for src in bench/*.cpp; do \
		[ -e "$$src" ] || continue; \
		name=$$(basename "$$src" .cpp); \
		[ "$$name" != PairsInstructions ] || continue; \
		if [ -x "build/release/$$name" ]; then \
			found=1; echo "== $$name"; "build/release/$$name"; \
		else \
			echo "== $$name not built (is libbenchmark-dev installed?)"; \
		fi; \
	done; [ $$found = 1 ] || echo "no benchmarks built"
	@if command -v valgrind >/dev/null && [ -x build/release/PairsInstructions ]; then \
		echo "== instructions per pair per frame (callgrind)"; bash tools/bench-instructions.sh; \
	else echo "== instructions per pair: valgrind or PairsInstructions missing"; fi

# Each fuzz target (fuzz/NAME.cpp) for FUZZ_SECONDS, from its seeds in fuzz/corpus/NAME (when
# there are any); what it finds goes to build/fuzz/corpus/NAME, crashes to build/fuzz/crashes.
fuzz: deps
	@command -v clang++ >/dev/null || { echo "clang++ missing: apt-get install -y clang libclang-rt-14-dev"; exit 1; }
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@set -e; mkdir -p build/fuzz/crashes; for src in fuzz/*.cpp; do \
		name=$$(basename "$$src" .cpp); mkdir -p "build/fuzz/corpus/$$name"; \
		seeds=""; [ -d "fuzz/corpus/$$name" ] && seeds="fuzz/corpus/$$name"; \
		echo "== $$name ($(FUZZ_SECONDS) s)"; \
		if "build/fuzz/$$name" -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
			-print_final_stats=1 -artifact_prefix="build/fuzz/crashes/$$name-" \
			"build/fuzz/corpus/$$name" $$seeds >"build/fuzz/$$name.log" 2>&1; then \
			grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units)" "build/fuzz/$$name.log" || true; \
		else \
			tail -n 40 "build/fuzz/$$name.log"; echo "$$name failed: see build/fuzz/crashes"; exit 1; \
		fi; \
	done

# The settings store under SIGKILL, KILLS times (CI runs 200 through `ctest --preset kill`).
KILLS ?= 1000
kill: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS) --target weaponsim_kill_test
	build/debug/weaponsim_kill_test --kills $(KILLS)

# The browser build (Debian's emscripten): build/web/ holds index.html, weaponsim.js and
# weaponsim.wasm. Its JS optimizer finds acorn only through NODE_PATH.
export NODE_PATH := /usr/share/nodejs
web:
	@bash tools/install-deps.sh web
	@command -v emcc >/dev/null || { echo "emscripten missing: apt-get install -y emscripten"; exit 1; }
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

# Serves build/web on http://127.0.0.1:8000; SERVE_FLAGS="--host 0.0.0.0 --https" lets a
# phone on the same network in (see docs/players.md).
SERVE_FLAGS ?=
serve: web
	python3 tools/serve.py $(SERVE_FLAGS)

# The page in headless Chromium (skipped with a message when the tools cannot be had).
web-test:
	@bash tools/web-test.sh

format:
	@command -v clang-format >/dev/null || { echo "clang-format missing: apt-get install -y clang-format"; exit 1; }
	clang-format -i $(SOURCES)

clean:
	rm -rf build
