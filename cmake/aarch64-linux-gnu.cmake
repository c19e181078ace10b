# Cross-compiles the Qt-free programs for 64-bit ARM Linux with Debian's
# g++-aarch64-linux-gnu, linked statically so that qemu-aarch64 runs them
# without the ARM libraries. long double is a 128-bit format there, so the
# build takes the software extended format by itself.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# The header-only libraries are the build machine's, seen through a directory
# that holds nothing else (the machine's /usr/include would hide the ARM C
# library's headers).
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/aarch64 CACHE PATH "")
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/aarch64 CACHE PATH "")
