# Cross-compiling Pedal Rush for 64-bit ARM Linux on a Debian machine with the arm64
# architecture added (dpkg --add-architecture arm64): Debian's aarch64 cross compiler, the
# libraries from the :arm64 -dev packages under /usr/lib/aarch64-linux-gnu, and qemu to run
# what was built (scripts/cross-arm64 and docs/arm64.md).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# pkg-config reads the arm64 .pc files only, never the build machine's: first those of the
# libraries we build ourselves into PEDALRUSH_ARM64_PREFIX (scripts/cross-arm64), then those of
# the arm64 packages.
# (The compiler checks read this file again in the same process: they get the prefix too.)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PEDALRUSH_ARM64_PREFIX)
set(pc_dirs "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
if(PEDALRUSH_ARM64_PREFIX)
  set(pc_dirs "${PEDALRUSH_ARM64_PREFIX}/lib/pkgconfig:${pc_dirs}")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${pc_dirs}")
set(ENV{PKG_CONFIG_PATH} "")

# The arm64 programs run under qemu's user mode with the machine's own root as their root, so
# that the loader and the libc come from the same libc6:arm64 package. (The cross compiler's
# /usr/aarch64-linux-gnu holds a loader of another version, under which SDL_Init spins.)
find_program(PEDALRUSH_QEMU_AARCH64 qemu-aarch64-static qemu-aarch64)
if(PEDALRUSH_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PEDALRUSH_QEMU_AARCH64};-L;/")
endif()
