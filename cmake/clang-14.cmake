# Builds with Debian's Clang 14: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/clang-14.cmake ...
# CI's Clang build and the fuzz build both use it.
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
