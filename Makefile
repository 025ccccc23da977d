# Everything a fresh Debian 12 machine needs: `make run` and `make test`.
BUILD ?= build
WORKDIR ?= $(HOME)/velkaro-playbooks
PACKAGES = build-essential cmake qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev \
           libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-apps imagemagick \
           xdotool fonts-dejavu-core strace

.PHONY: deps build run test bench clean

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

clean:
	rm -rf $(BUILD)
