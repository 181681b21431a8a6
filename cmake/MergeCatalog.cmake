# cmake -DMSGCAT=<msgcat> -DOUTPUT=<merged.po> -DFRAGMENTS=<a.po>,<b.po>,... -P MergeCatalog.cmake
# merges a language's fragments into one catalog and fails when one text has two translations:
# a catalog holds one English per text, so each fragment must give the one the others give.
string(REPLACE "," ";" fragments "${FRAGMENTS}")
execute_process(COMMAND "${MSGCAT}" -o "${OUTPUT}" ${fragments} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msgcat failed: ${result}")
endif()
# msgcat keeps the translations of a text it got two of, each under a line naming its fragment.
file(STRINGS "${OUTPUT}" lines ENCODING UTF-8)
set(faults "")
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^msgid \"(.*)\"$")
    set(text "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^\"#-#-#-#-#  (.+)  #-#-#-#-#")
    string(APPEND faults "\n  \"${text}\" in ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(faults)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "Texts with two translations (give each the same English everywhere):${faults}")
endif()
