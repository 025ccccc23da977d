# Everything a fresh Debian 12 machine needs: `make run` and `make test`.
BUILD ?= build
WORKDIR ?= $(HOME)/velkaro-playbooks
PACKAGES = build-essential cmake qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev \
           libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-apps imagemagick \
           xdotool fonts-dejavu-core strace clang libclang-rt-14-dev pkg-config \
           libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgif-dev \
           librsvg2-bin dpkg-dev desktop-file-utils shared-mime-info xdg-utils \
           libfile-mimeinfo-perl man-db lintian fusefat dosfstools time chromium
PREFIX ?= /usr/local
SANITIZE_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = fuzz_play_list fuzz_load_play_step fuzz_compaction fuzz_step_rewrite
SANITIZERS = -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer

.PHONY: deps build run test bench bench-whole package install sanitize fuzz clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j2

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

run: build
	tools/run.sh $(BUILD)/velkaro examples $(WORKDIR)

bench: build
	$(BUILD)/velkaro_bench

# velkaro-book as whole processes against cat and a durable copy, up to 200,000 plays
# (playbooks written to /tmp/velkaro-bench, about 1.5 GB).
bench-whole: build
	bench/whole_process.sh $(BUILD)

# The Debian package (velkaro_VERSION_ARCH.deb) in the build folder.
package: build
	cd $(BUILD) && cpack -G DEB

# The same files as the package, under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every test once more, built with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer; the first error ends the test that made it.
sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZERS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZERS)" >/dev/null
	cmake --build $(SANITIZE_BUILD) -j2 --target velkaro_tests velkaro_qt_tests velkaro_reliability_tests \
	  $(addsuffix _replay,$(FUZZ_TARGETS))
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen LSAN_OPTIONS=suppressions=$(CURDIR)/tests/reliability/lsan.supp \
	  ctest --output-on-failure -j2 -LE package

# Each fuzz target for FUZZ_SECONDS seconds with libFuzzer (clang), from its seeds.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELKARO_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j2 --target $(FUZZ_TARGETS)
	fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
