# Cross build for arm64 with Debian's cross compiler and the :arm64 libraries
# of multiarch (tools/install-deps.sh --tests installs both); what the build
# runs (the font converter, the test programs) runs under qemu-user.
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The :arm64 libraries live beside the host's in /usr; the loader and libc of
# the arm64 programs are those of multiarch (libc6:arm64), which qemu finds
# in the host's root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# GCC notes that the passing of std::pair changed in GCC 10.1: an ABI note for
# code mixed with objects of older compilers, which this build never links.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
