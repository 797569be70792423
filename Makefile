# The two commands of README.md: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo -G Ninja)

.PHONY: all deps build run test test-asan bench dist clean

all: build

deps:
	@scripts/ensure-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Starts bukiva in run/ on the sample catalogue; the directory keeps the user's
# changes between runs (remove it to start afresh).
run: build
	@scripts/prepare-run-dir.sh $(BUILD) run
	cd run && exec ../$(BUILD)/bukiva

test: build
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure
	$(MAKE) --no-print-directory test-asan

# Unit and screen tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@[ -f $(BUILD)-asan/CMakeCache.txt ] || cmake -S . -B $(BUILD)-asan $(GENERATOR) \
	  -DCMAKE_BUILD_TYPE=Debug -DBUKIVA_SANITIZE=ON
	cmake --build $(BUILD)-asan -j $(JOBS) --target unit_tests screen_tests
	cd $(BUILD)-asan && ctest -j $(JOBS) -L 'unit|screen' --output-on-failure

# Timings against baselines run in the same process; prints one line per case.
bench: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target bukiva_bench_search
	$(BUILD)/bukiva_bench_search

clean:
	rm -rf $(BUILD) $(BUILD)-asan
