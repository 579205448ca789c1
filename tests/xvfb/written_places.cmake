# The places the program in real windows writes, traced with strace as the superuser and as the
# user nobody; on an Xvfb display of its own, without and under a window manager.
if(KV_FLTK AND TARGET kv_platform_fltk)
  find_program(KV_XVFB Xvfb)
  find_program(KV_STRACE strace)
  add_executable(written_places_window_check ${CMAKE_CURRENT_LIST_DIR}/written_places_window_check.cpp)
  target_include_directories(written_places_window_check PRIVATE ${PROJECT_SOURCE_DIR}/code)
  add_dependencies(written_places_window_check kelvorantide)
  if(KV_XVFB AND KV_STRACE)
    kv_window_test(xvfb_written_places 120 $<TARGET_FILE:written_places_window_check> $<TARGET_FILE:kelvorantide>
                   ${KV_STRACE} ${PROJECT_SOURCE_DIR}/examples)
  endif()
endif()
