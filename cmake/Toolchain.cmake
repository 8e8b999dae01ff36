# Compiler cache, linker and warning/sanitizer flags shared by every target.
find_program(KX_CCACHE ccache)
if(KX_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${KX_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${KX_CCACHE}")
endif()

# lld links as fast as mold, and Debian's mold 1.10 sometimes starts a
# program's read-only-after-relocation range on an unmapped page (an empty
# thread-local section ahead of it), which the loader refuses at start.
find_program(KX_LLD ld.lld)
if(KX_LLD)
  add_link_options(-fuse-ld=lld)
endif()
# Test programs link the whole engine statically with its debug info; compressing
# that debug info cuts a sanitizer build's size to about half (stack traces still resolve).
add_link_options(-Wl,--compress-debug-sections=zlib)

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Interior pointers returned from the engine's own containers trip this false positive in g++ 12.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-dangling-reference>)
endif()

if(KX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(KX_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(KX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KX_FUZZ needs clang (use the fuzz preset)")
  endif()
  # Undefined behaviour stops the run like a crash: a report that the run
  # recovers from goes unseen, as fork mode keeps the logs of crashing jobs only.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()
