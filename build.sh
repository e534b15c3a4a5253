#!/usr/bin/env bash
# Installs what is missing, builds and runs.
#   ./build.sh run     build the programs (RelWithDebInfo, in build/) and run galdrun on sample/
#   ./build.sh test    build with AddressSanitizer + UBSan (in build-test/) and run every test
#   ./build.sh bench   build the benchmarks (RelWithDebInfo, in build/) without running them
# QV_BUILD_DIR overrides the build folder (so several builds can run side by side);
# QV_JOBS limits the parallel jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")"

# Debian packages each command needs. Only what is missing is installed.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config zlib1g-dev libboost-dev libsodium-dev libsdl2-dev libgl1-mesa-dri libgl-dev glslang-dev spirv-tools libspirv-cross-c-shared-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev)
BENCH_PACKAGES=(libbenchmark-dev lua5.1 libpugixml-dev)

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

configure() { # <build dir> <cmake options...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

jobs=${QV_JOBS:-$(nproc)}  # QV_JOBS limits parallel jobs when several builds share the machine
case "${1:-}" in
  run)
    install_missing "${BUILD_PACKAGES[@]}"
    dir=${QV_BUILD_DIR:-build}
    configure "$dir" -DQV_BUILD_TESTS=OFF
    cmake --build "$dir" -j "$jobs" --target galdrun halbrun
    # An installed game runs from its own folder, its data beside the program: the
    # programs are copied into the sample installation, which names its stand-in for
    # the base edition's installation. Without a window the run ends after one pass
    # of the main loop; the log is sample/_LogFile.txt.
    cp -f "$dir/galdrun" "$dir/halbrun" "$dir/libaugurlib.so" sample/
    cd sample
    exec ./galdrun 'ORIGINAL_ASSET_PATH=Base\' "${@:2}"
    ;;
  test)
    install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    dir=${QV_BUILD_DIR:-build-test}
    configure "$dir" -DQV_SANITIZE=ON -DQV_BUILD_TESTS=ON
    cmake --build "$dir" -j "$jobs"
    exec ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error "${@:2}"
    ;;
  bench)
    install_missing "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    dir=${QV_BUILD_DIR:-build}
    configure "$dir" -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=ON
    cmake --build "$dir" -j "$jobs"
    echo "Benchmarks are in $dir/bench/"
    ;;
  *)
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
