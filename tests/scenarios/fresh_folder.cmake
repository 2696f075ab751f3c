# Makes FOLDER a fresh copy of the sample folder SAMPLE with the scenario fixtures FIXTURES
# beside its files, so that what one run saves or prints never meets the next run.
#   cmake -DSAMPLE=DIR -DFIXTURES=DIR -DFOLDER=DIR -P fresh_folder.cmake
foreach(var SAMPLE FIXTURES FOLDER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "fresh_folder.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(GLOB sample_files "${SAMPLE}/*")
file(GLOB fixture_files "${FIXTURES}/*")
file(COPY ${sample_files} ${fixture_files} DESTINATION "${FOLDER}")
