# Quillmere: the two commands a fresh machine needs are `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
ARGS       ?=
SERVER_ARGS ?=

CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build run server test test-fast bench bench-server clean install uninstall gallery format

all: build

deps:
	@./scripts/install-deps
	@./scripts/install-content-sources

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DQM_SANITIZE=ON -DQM_BUILD_BENCH=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The game, with the game server started in the background on loopback when none runs.
run: build
	./scripts/start-server $(BUILD)
	./$(BUILD)/quillmere $(ARGS)

# The game server in the foreground (Ctrl-C stops it); SERVER_ARGS="--game-port 7000" and so on.
server: build
	./$(BUILD)/quillmere-server content publish $(BUILD)/assets/content
	./$(BUILD)/quillmere-server serve $(SERVER_ARGS)

# Runs every test twice: once in the normal build, once under ASan and UBSan.
test: build $(ASAN_BUILD)/build.ninja
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $$b --benchmark_min_time=0.2 || exit 1; done

# The game server beside nginx and Redis (installs both and wrk); results in $(BUILD)/bench-server.
bench-server: build
	./bench/server/run-server-bench $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

# Lays out every C++ file as .clang-format says (.ci/run checks it with scripts/check-format).
format:
	git ls-files '*.cpp' '*.hpp' | xargs clang-format -i
	python3 tools/scene_json.py

# Installs the game for the current user under ~/.local (PREFIX=DIR to install elsewhere).
install: build
	./scripts/install-user --build $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

uninstall:
	./scripts/install-user $(if $(PREFIX),--prefix $(PREFIX)) --uninstall

# Every screen and panel in every language, as PNG files and an index page in $(BUILD)/gallery.
gallery: build
	python3 tools/gallery/make_gallery.py --build $(BUILD) --out $(BUILD)/gallery --jobs $(JOBS)
