# cmake -DSAMPLE=<sample book> -DFOLDER=<programs' folder> -P CopySampleBook.cmake
# Puts the sample book into the folder only when no data file (in any letter case) is there yet: the
# program saves into that file, so a later build must never put the sample back over it.
cmake_minimum_required(VERSION 3.25)
file(GLOB existing LIST_DIRECTORIES true "${FOLDER}/[Mm][Oo][Rr][Ll][Ee][Nn][Kk][Aa].[Dd][Aa][Tt]")
if(NOT existing)
  file(MAKE_DIRECTORY "${FOLDER}")
  file(COPY_FILE "${SAMPLE}" "${FOLDER}/Morlenka.dat")
endif()
