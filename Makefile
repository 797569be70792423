# The two commands of README.md: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)

.PHONY: all deps deps-run build build-for-run run test test-asan bench dist install package fuzz clean

all: build

# `make run` installs only what the program needs; everything else brings the test tools too.
deps:
	@scripts/ensure-deps.sh test
deps-run:
	@scripts/ensure-deps.sh run

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Configured again, so a tree first made by `make run` (without GoogleTest) gains its tests.
build: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Only what `make run` starts: the program, its help file and the sample catalogue. The test
# and bench programs wait for `make test`, so the first start needs a fraction of the build.
build-for-run: deps-run $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bukiva sample_data

# Starts bukiva in run/ on the sample catalogue; the directory keeps the user's
# changes between runs (remove it to start afresh).
run: build-for-run
	@scripts/prepare-run-dir.sh $(BUILD) run
	cd run && exec ../$(BUILD)/bukiva

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure
	$(MAKE) --no-print-directory test-asan

# Unit and screen tests again under AddressSanitizer and UndefinedBehaviorSanitizer. That tree is
# a unity build (eight sources a unit): it compiles in a third of the time, and only its tests
# run. Sources must therefore not share names in their anonymous namespaces.
test-asan: deps
	@[ -f $(BUILD)-asan/CMakeCache.txt ] || cmake -S . -B $(BUILD)-asan $(GENERATOR) \
	  -DCMAKE_BUILD_TYPE=Debug -DBUKIVA_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=8
	cmake --build $(BUILD)-asan -j $(JOBS) --target unit_tests screen_tests
	scripts/run-sanitized-tests.sh $(BUILD)-asan

# Timings against baselines run in the same process; prints one line per case.
bench: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bench_programs
	$(BUILD)/bukiva_bench

# The distribution directory dist/: the installer and every file it delivers. Start
# dist/install there to install BUKIVA into a new directory.
dist: build
	cmake --build $(BUILD) -j $(JOBS) --target bukiva_dist
	rm -rf dist
	cp -a $(BUILD)/dist dist

# Installs under PREFIX (below DESTDIR when set): bin/bukiva, bin/bukiva-install, share/bukiva/,
# the man pages.
# PREFIX is compiled in as well, for a program that cannot read its own path.
PREFIX ?= /usr/local
install: deps $(BUILD)/CMakeCache.txt
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target bukiva bukiva_install bukiva_dist
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# The Debian package bukiva_<version>_<arch>.deb in the top directory, built with CPack
# (dpkg-shlibdeps, from dpkg-dev, names the libraries it needs). Install it with
# `sudo apt-get install ./bukiva_*.deb`.
package: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bukiva bukiva_install bukiva_dist
	rm -f bukiva_*.deb
	cd $(BUILD) && cpack -G DEB -B $(CURDIR)/$(BUILD)/package
	cp $(BUILD)/package/bukiva_*.deb .

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-fuzz dist

# Runs every fuzz target for FUZZ_SECONDS; new crash inputs land in build-fuzz/crashes.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := CardSlot CountFile Profile HelpFile KeyDecoderInput CsvReader JsonReader BibtexReader \
                MarcXmlReader OpenLibraryReader
fuzz: deps
	@[ -f $(BUILD)-fuzz/CMakeCache.txt ] || CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz \
	  $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUKIVA_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@mkdir -p $(BUILD)-fuzz/crashes
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD)-fuzz/corpus/$$t; \
	  echo "== $$t"; \
	  $(BUILD)-fuzz/tests/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	    -artifact_prefix=$(BUILD)-fuzz/crashes/$$t- $(BUILD)-fuzz/corpus/$$t 2>&1 | \
	    grep -E '^(Done|#[0-9]+ *DONE)|ERROR|SUMMARY' || true; \
	done
