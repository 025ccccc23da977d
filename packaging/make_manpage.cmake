# Writes a manual page from a program's own --help and --version, so the two never differ.
# cmake -DPROGRAM=path -DNAME=velkaro -DSUMMARY=... -DOUTPUT=velkaro.1 -P make_manpage.cmake
foreach(option --help --version)
  execute_process(COMMAND ${PROGRAM} ${option} OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${PROGRAM} ${option} failed: ${failed}")
  endif()
  set(text_of${option} "${text}")
endforeach()
string(STRIP "${text_of--version}" version)

# Roff: a backslash is written \e, a minus \-, and a line may not start with a control character.
function(roff text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

roff("${text_of--help}" help)
roff("${SUMMARY}" summary)
roff("${NAME}" name)
string(TOUPPER "${NAME}" title)
file(WRITE ${OUTPUT} ".TH ${title} 1 \"\" \"${version}\" \"User Commands\"
.SH NAME
${name} \\- ${summary}
.SH DESCRIPTION
.nf
${help}.fi
")
