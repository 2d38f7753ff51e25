# The two commands of the README: `make run` and `make test`.
JOBS    ?= $(shell nproc)
RELEASE := build/release
TESTDIR := build/test

.PHONY: deps run test bench fuzz gui docs clean release-build test-build check-alone

deps:
	@tools/install-deps

release-build: deps
	@cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORIMANT_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE) -j $(JOBS)

run: release-build
	@tools/run-main-job $(RELEASE)

# The test build compiles with clang: the tests' own code, unoptimised and
# sanitized, compiles in well under half the CPU time g++ takes (a batch of
# the program's tests: 41 CPU-seconds against 95), the whole test build in
# 712 CPU-seconds against 1,123. `make run` builds with g++.
TEST_CC  ?= clang-14
TEST_CXX ?= clang++-14
test-build: deps
	@cmake -S . -B $(TESTDIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORIMANT_SANITIZE=ON -DLORIMANT_NATIVE_PREDICATES=ON \
	    -DCMAKE_C_COMPILER=$(TEST_CC) -DCMAKE_CXX_COMPILER=$(TEST_CXX) >/dev/null
	@cmake --build $(TESTDIR) -j $(JOBS)

# After the build: every header from outside the tree must come from a
# package that tools/install-deps installs (the build's records say which).
# Each shard of window tests starts an X display of its own; the one around
# ctest serves any other test that opens a display. The tests run one more
# at a time than JOBS: many wait on their X display, a splash or a child
# program, and on two quiet cores three at a time took 369 s where two took
# 419 s.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 1 )))
# The header check runs beside the tests (it is one process that reads the
# build's records; alone before them it held the two cores' run 26 s), and
# either failing fails the target.
test: test-build
	@tools/check-deps $(TESTDIR) & deps=$$!; \
	cd $(TESTDIR) && $(CURDIR)/tools/with-xvfb \
	    ctest --output-on-failure --no-tests=error -j $(TEST_JOBS); tests=$$?; \
	wait $$deps; checked=$$?; \
	if [ $$checked -ne 0 ]; then echo "make test: a header from outside the tree comes from no package tools/install-deps names (see above)"; fi; \
	[ $$tests -eq 0 ] && [ $$checked -eq 0 ]

# docs/macros.md is generated from the program's dispatch tables and
# descriptions; the test that checks it writes it again when asked to.
docs: test-build
	@cd $(TESTDIR) && LORIMANT_WRITE_DOCS=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp LP_NUM_THREADS=0 $(CURDIR)/tools/with-xvfb \
	    lorimant/lorimant_tests --gtest_filter=MacroReference.DocsFileIsWhatTheDataGives >/dev/null
	@echo "docs/macros.md written"

# Ends with the performance table (docs/performance.md) of the run, also written to
# build/bench/lorimant_bench_table.md. BENCH_CPUS, a list of cores as
# taskset reads it (BENCH_CPUS=6), runs the benchmarks on those cores only.
# The suite runs on an X display of its own: a row starts the windowed program.
BENCH_CPUS ?=
bench:
	@tools/install-deps bench
	@cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLORIMANT_TESTS=OFF -DLORIMANT_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@if [ -x build/bench/bench/lorimant_bench ]; then OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1 \
	    tools/with-xvfb \
	    $(if $(BENCH_CPUS),taskset -c $(BENCH_CPUS)) build/bench/bench/lorimant_bench; else echo "no benchmarks yet"; fi

# Builds every fuzz target with clang's libFuzzer and runs each for
# FUZZ_SECONDS seconds (0: build only); crash files stay under build/fuzz/runs/.
FUZZ_SECONDS ?= 60
fuzz:
	@tools/install-deps fuzz
	@cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLORIMANT_TESTS=OFF -DLORIMANT_FUZZ=ON \
	    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	@tools/run-fuzz build/fuzz $(FUZZ_SECONDS)

# Every test file compiles on its own, outside the batches the test build
# joins it into: a parse of each, nothing built or linked. FILES, a regular
# expression of paths, checks only the files it matches.
check-alone: deps
	@tools/check-tests-alone build/alone $(JOBS) '$(FILES)'

gui: release-build
	@$(RELEASE)/lorimant/lorimant

clean:
	rm -rf build
