# cmake -P WindowsLineEnds.cmake INPUT OUTPUT: copies a text file with CR LF
# line ends, whatever line ends it had.
file(READ "${CMAKE_ARGV3}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${CMAKE_ARGV4}" "${text}")
