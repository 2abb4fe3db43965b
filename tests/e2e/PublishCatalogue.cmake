# Publishes a changed copy of the content for the published-catalogue
# scenario: the copy's "More Ores" is renamed in English, signed with the
# test key, into SITE; the run's cached catalogue (CACHE) goes first, so
# that the scenario starts from the shipped catalogue.
file(REMOVE_RECURSE ${WORK} ${SITE} ${CACHE})
file(COPY ${CONTENT}/ DESTINATION ${WORK})
file(READ ${WORK}/Localization/Mods/en.json english)
string(REPLACE "\"More Ores\"" "\"More Ores (published)\"" english "${english}")
file(WRITE ${WORK}/Localization/Mods/en.json "${english}")
execute_process(COMMAND ${PUBLISHER} publish ${WORK} ${SITE} --key ${KEY} --version 7 RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "publishing failed with status ${status}")
endif()
