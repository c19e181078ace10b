# Checks that drivolan-record --check sees a change: a copy of the record with
# one digest changed must fail, naming the script.
#   cmake -DRECORD=... -DSOURCE=dir -DWORK=dir -P changed_record.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/ DESTINATION ${WORK})
file(READ ${WORK}/digests.txt text)
string(REGEX REPLACE "\nexample-jb0-000 [0-9a-f]" "\nexample-jb0-000 x" changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "the record has no line for example-jb0-000")
endif()
file(WRITE ${WORK}/digests.txt "${changed}")
execute_process(COMMAND ${RECORD} --check ${WORK} --every 100000
                RESULT_VARIABLE status ERROR_VARIABLE message)
file(REMOVE_RECURSE ${WORK})
if(NOT status EQUAL 1 OR NOT message MATCHES "script example-jb0-000 differs")
  message(FATAL_ERROR "a changed record was not reported (status ${status}): ${message}")
endif()
