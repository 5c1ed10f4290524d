# Every header of the platform layer refuses platform-free code: compiled with
# RANGESTUDY_PLATFORM_FREE, each one must stop the build with the layer's own error.
# Run as: cmake -DCOMPILER=... -DSOURCE_DIR=... -P platform_headers_guarded.cmake
file(GLOB headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/platform/*.h)
list(LENGTH headers count)
if(count EQUAL 0)
  message(FATAL_ERROR "no platform headers found under ${SOURCE_DIR}/platform")
endif()
set(unguarded "")
foreach(header IN LISTS headers)
  execute_process(
    COMMAND ${COMPILER} -std=c++20 -fsyntax-only -DRANGESTUDY_PLATFORM_FREE -I${SOURCE_DIR}
            -x c++ -include ${header} /dev/null
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(result EQUAL 0 OR NOT errors MATCHES "platform layer header included from platform-free code")
    list(APPEND unguarded ${header})
  endif()
endforeach()
if(unguarded)
  message(FATAL_ERROR "platform headers that platform-free code can include: ${unguarded}")
endif()
message(STATUS "all ${count} platform headers refuse platform-free code")
