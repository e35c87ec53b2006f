# The two commands of the README, plus the benchmarks.
#   make run    build the calendar and start it
#   make test   build with AddressSanitizer + UBSan and run every test
#   make bench  build optimised and print the performance figures
#   make install [PREFIX=/usr/local]   install the program and its manual page
#   make deb    build a Debian package, vesta_<version>_<arch>.deb, here
CMAKE_FLAGS := -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

.PHONY: run test bench deps build-release build-test build-bench install deb clean

PREFIX ?= /usr/local

deps:
	@bash tools/deps.sh

build-release: deps
	@cmake -S . -B build/release $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build/release --target vesta

# The program keeps CAL.DAT beside its own file, so it runs from bin/, which a
# rebuild or `make clean` never touches.
run: build-release
	@mkdir -p bin && cp build/release/src/vesta bin/vesta.new && mv bin/vesta.new bin/vesta
	@./bin/vesta

build-test: deps
	@cmake -S . -B build/test $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DVESTA_SANITIZE=ON >/dev/null
	@cmake --build build/test

test: build-test
	@cd build/test && ctest --output-on-failure --timeout 300 -j 8

build-bench: deps
	@cmake -S . -B build/bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/bench

bench: build-bench
	@bash bench/run.sh build/bench

install: build-release
	@cmake --install build/release --prefix "$(PREFIX)" --strip

deb: build-release
	@rm -rf build/deb
	@cpack --config build/release/CPackConfig.cmake -B build/deb >/dev/null
	@rm -f vesta_*.deb && mv build/deb/vesta_*.deb .
	@for f in vesta_*.deb; do echo "built ./$$f; install it with: sudo apt install ./$$f"; done

clean:
	rm -rf build
