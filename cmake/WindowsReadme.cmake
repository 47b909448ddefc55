# cmake -DREADME=README.md -DOUTPUT=FILE -DVERSION=V -P WindowsReadme.cmake
# writes the README of the Windows zip: the README's "On Windows" section
# (up to how to build the zip), then its "What it does", so that a Windows
# user reads first what is theirs. README.md itself is in the zip too.
file(READ "${README}" readme)

# The text of section HEADING, without its heading line, up to the next
# section or the text END, whichever comes first.
function(section heading end result)
  string(FIND "${readme}" "\n## ${heading}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md has no section ${heading}")
  endif()
  string(LENGTH "\n## ${heading}\n" skip)
  math(EXPR start "${start} + ${skip}")
  string(SUBSTRING "${readme}" ${start} -1 text)
  string(FIND "${text}" "\n## " stop)
  if(NOT end STREQUAL "")
    string(FIND "${text}" "${end}" stop_at_end)
    if(stop_at_end EQUAL -1)
      message(FATAL_ERROR "README.md's section ${heading} has no \"${end}\"")
    endif()
    if(stop EQUAL -1 OR stop_at_end LESS stop)
      set(stop ${stop_at_end})
    endif()
  endif()
  string(SUBSTRING "${text}" 0 ${stop} text)
  string(STRIP "${text}" text)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

section("On Windows" "To build the zip yourself" windows)
# The README's notes to the checks are no text for the reader.
string(REGEX REPLACE "<!--[^\n]*-->\n" "" windows "${windows}")
section("What it does" "" usage)
set(title "GLIMMET ${VERSION} for Windows")
string(REGEX REPLACE "." "=" underline "${title}")
file(WRITE "${OUTPUT}" "${title}
${underline}

${windows}

What it does
------------

${usage}

More: README.md in this folder is the whole README (what happens to your
files, editing a sprite in GIMP, with Pillow or ImageMagick); glimmet.html is
the manual page; LICENSE.txt the licence (MIT).
")
