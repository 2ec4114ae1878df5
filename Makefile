# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
RUN_BUILD  := build/release
TEST_BUILD := build/test
REL_TEST_BUILD := build/rel
DEMO_DIR   := $(CURDIR)/build/demo

# Sources are globbed, and moc does not notice a Q_OBJECT header that joins a
# target after its first build; dropping the stamps makes it rescan (cheap).
AUTOGEN_RESCAN := find_stamps() { find "$$1" -path '*_autogen/timestamp' -delete 2>/dev/null || true; }; find_stamps

.PHONY: setup run test test-release bench demo clean

setup:
	bash scripts/setup-deps.sh

$(RUN_BUILD)/build.ninja:
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVRA_BUILD_TESTS=OFF

run: setup $(RUN_BUILD)/build.ninja
	$(AUTOGEN_RESCAN) $(RUN_BUILD)
	cmake --build $(RUN_BUILD) -j $(JOBS)
	bash scripts/run-demo.sh $(RUN_BUILD) $(DEMO_DIR)

demo: setup $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS)
	bash scripts/make-demo.sh $(DEMO_DIR) $(RUN_BUILD)

test: setup
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOVRA_SANITIZE=ON -DKOVRA_BUILD_BENCH=ON
	$(AUTOGEN_RESCAN) $(TEST_BUILD)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The tests of the optimised build (no sanitizers): what a test checks must not
# depend on the optimiser. Beside them every header is compiled on its own, so
# that one missing an include fails here, which the precompiled headers hide.
test-release: setup
	cmake -S . -B $(REL_TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVRA_BUILD_TESTS=ON \
	      -DKOVRA_HEADER_CHECK=ON
	$(AUTOGEN_RESCAN) $(REL_TEST_BUILD)
	cmake --build $(REL_TEST_BUILD) -j $(JOBS) --target kovra_tests kovra_header_check
	cd $(REL_TEST_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -R '^kovra_tests\.'

bench: setup $(RUN_BUILD)/build.ninja
	cmake --build $(RUN_BUILD) -j $(JOBS) --target kovra_bench
	$(RUN_BUILD)/bench/kovra_bench

clean:
	rm -rf build
