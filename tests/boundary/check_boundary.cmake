# Fails when a file outside platform/ includes a window-system, GL or audio header, when a
# platform header does, or when an engine library hands those libraries on to its users.
# -DROOT=<source tree> -DLINKS=<file of "library property=value" lines written at configure time>
# -DMIN_FILES=<fewest files outside platform/ expected, against a wrong root; default 10>

set(forbidden_header "^(SDL2?/|SDL[_.]|epoxy/|GL/|GLES[0-9]*/|EGL/|KHR/|AL/|OpenAL/|OpenGL/|al\\.h$|alc\\.h$|alext\\.h$|efx\\.h$|glext\\.h$)")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")

set(failures "")

function(scan_file path)
  file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "${include_line}")
      set(header "${CMAKE_MATCH_1}")
      if(header MATCHES "${forbidden_header}")
        file(RELATIVE_PATH rel "${ROOT}" "${path}")
        set(failures "${failures}  ${rel}: #include ${header}\n" PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

# Every area of the engine and the game, and the tests of everything but the platform. The
# benchmarks are left out: their floor programs call GL on purpose.
file(GLOB top RELATIVE "${ROOT}" "${ROOT}/*")
set(sources "")
foreach(dir IN LISTS top)
  if(NOT IS_DIRECTORY "${ROOT}/${dir}" OR dir MATCHES "^(\\.|build|platform$|bench$|assets$|tools$|scripts$)")
    continue()
  endif()
  file(GLOB_RECURSE found "${ROOT}/${dir}/*.c" "${ROOT}/${dir}/*.cc" "${ROOT}/${dir}/*.cpp"
       "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.hpp" "${ROOT}/${dir}/*.inl")
  list(APPEND sources ${found})
endforeach()
foreach(path IN LISTS sources)
  file(RELATIVE_PATH rel "${ROOT}" "${path}")
  if(rel MATCHES "^tests/(platform|support)/")
    continue()
  endif()
  scan_file("${path}")
endforeach()

# The platform's headers are what its users include.
file(GLOB_RECURSE platform_headers "${ROOT}/platform/*.h" "${ROOT}/platform/*.hpp" "${ROOT}/platform/*.inl")
foreach(path IN LISTS platform_headers)
  scan_file("${path}")
endforeach()

if(NOT DEFINED MIN_FILES)
  set(MIN_FILES 10)
endif()
list(LENGTH sources scanned)
if(scanned LESS MIN_FILES)
  set(failures "${failures}  only ${scanned} files found under ${ROOT}: wrong root?\n")
endif()

# Links: a static library's private dependencies appear as $<LINK_ONLY:...>, which gives users
# the objects to link but neither headers nor a link of their own.
file(STRINGS "${LINKS}" link_lines)
foreach(line IN LISTS link_lines)
  if(NOT line MATCHES "^([^ ]+) ([A-Z_]+)=(.*)$")
    continue()
  endif()
  set(lib "${CMAKE_MATCH_1}")
  set(prop "${CMAKE_MATCH_2}")
  set(value "${CMAKE_MATCH_3}")
  string(REGEX REPLACE "\\$<LINK_ONLY:[^>]*>" "" public "${value}")
  if(public MATCHES "(SDL2|EPOXY|epoxy|OPENAL|openal|OpenGL|libGL)")
    set(failures "${failures}  ${lib} hands on ${CMAKE_MATCH_1} publicly (${prop}: ${value})\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "Platform boundary crossed:\n${failures}")
endif()
message(STATUS "Platform boundary holds (${scanned} files outside platform/ checked)")
