# Makes FOLDER a fresh copy of the sample folder SAMPLE with the scenario fixtures FIXTURES
# beside its files, so that what one run saves or prints never meets the next run.
#   cmake -DSAMPLE=DIR -DFIXTURES=DIR -DFOLDER=DIR -P fresh_folder.cmake
foreach(var SAMPLE FIXTURES FOLDER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "fresh_folder.cmake needs -D${var}=...")
  endif()
endforeach()
# A run that stopped part-way may have left a read-only folder, whose files could not go.
if(EXISTS "${FOLDER}")
  file(CHMOD_RECURSE "${FOLDER}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(GLOB sample_files "${SAMPLE}/*")
file(GLOB fixture_files "${FIXTURES}/*")
file(COPY ${sample_files} ${fixture_files} DESTINATION "${FOLDER}")
