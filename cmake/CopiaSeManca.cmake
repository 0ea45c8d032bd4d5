# Puts an installation file into the program folder only when it is not there yet:
# the program folder holds the user's archive, and a rebuild must never reset it.
if(NOT EXISTS "${DESTINAZIONE}")
  file(COPY_FILE "${SORGENTE}" "${DESTINAZIONE}")
endif()
