# The drawing in docs/architecture.md is the one the folder targets make
# (written at configure time to GRAPH): fails with the current drawing
# when they differ.
#   cmake -DDOC=docs/architecture.md -DGRAPH=build/.../architecture.mmd -P CheckArchitectureDoc.cmake
file(READ ${DOC} doc)
file(READ ${GRAPH} graph)
string(FIND "${doc}" "```mermaid\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${DOC}: no ```mermaid block with the drawing of the folders")
endif()
math(EXPR start "${start} + 11")
string(SUBSTRING "${doc}" ${start} -1 rest)
string(FIND "${rest}" "```" end)
if(end EQUAL -1)
  message(FATAL_ERROR "${DOC}: the ```mermaid block is not closed")
endif()
string(SUBSTRING "${rest}" 0 ${end} drawn)
if(NOT drawn STREQUAL graph)
  message(FATAL_ERROR "${DOC}: the drawing differs from what the folder targets link; "
    "put this between the ```mermaid lines (it is also in ${GRAPH}):\n${graph}")
endif()
