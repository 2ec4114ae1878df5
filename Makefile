# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
RUN_BUILD  := build/release
TEST_BUILD := build/test
DEMO_DIR   := $(CURDIR)/build/demo

.PHONY: setup run test bench demo clean

setup:
	bash scripts/setup-deps.sh

$(RUN_BUILD)/build.ninja:
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVRA_BUILD_TESTS=OFF

run: setup $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS)
	bash scripts/run-demo.sh $(RUN_BUILD) $(DEMO_DIR)

demo: setup $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS)
	bash scripts/make-demo.sh $(DEMO_DIR)

test: setup
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVRA_SANITIZE=ON -DKOVRA_BUILD_BENCH=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: setup $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS) --target kovra_bench
	$(RUN_BUILD)/bench/kovra_bench

clean:
	rm -rf build
