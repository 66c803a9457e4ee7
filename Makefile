# halfblock: `make run` builds and starts the viewer on the bundled art,
# `make test` installs what the tests need, builds and runs every test,
# `make install` puts both programs and their manual pages under PREFIX.

# What building the programs needs, and what the tests and benchmarks add.
# libarchive is linked statically, so the static libraries of the formats it
# reads come with it; its writer, which the tests use, brings libxml2.
ARCHIVE_PACKAGES := libarchive-dev nettle-dev libacl1-dev liblzma-dev libzstd-dev liblz4-dev \
                    libbz2-dev zlib1g-dev
RUN_PACKAGES := cmake ninja-build g++ pkg-config $(ARCHIVE_PACKAGES)
TEST_PACKAGES := $(RUN_PACKAGES) libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libxml2-dev
# Warnings are errors wherever CI runs us.
export HALFBLOCK_WERROR := $(if $(CI),ON,OFF)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
# Where `make programs`, `run` and `install` build the two programs.
PROGRAMS_BUILD ?= build/release

# The release build with or without its tests and benchmarks.
PROGRAMS_ONLY := -DHALFBLOCK_TESTS=OFF -DHALFBLOCK_BENCH=OFF
EVERYTHING := -DHALFBLOCK_TESTS=ON -DHALFBLOCK_BENCH=ON

.PHONY: all run test bench deps deps-run install programs release debug clean

all: release

deps-run:
	@tools/need_packages.sh $(RUN_PACKAGES)

deps:
	@tools/need_packages.sh $(TEST_PACKAGES)

programs: deps-run
	cmake --preset release -B "$(PROGRAMS_BUILD)" $(PROGRAMS_ONLY)
	cmake --build "$(PROGRAMS_BUILD)" -j $(JOBS) --target halfblock halfblock-render

release:
	cmake --preset release $(EVERYTHING)
	cmake --build --preset release -j $(JOBS)

debug:
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

run: programs
	cd examples/art && "$(abspath $(PROGRAMS_BUILD))/src/shell/halfblock"

install: programs
	DESTDIR="$(DESTDIR)" cmake --install "$(PROGRAMS_BUILD)" --prefix "$(PREFIX)"

test: deps release debug
	ctest --preset release
	ctest --preset debug

bench: release
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf build
