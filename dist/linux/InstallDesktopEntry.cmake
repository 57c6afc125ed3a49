# Run by the install: finishes one desktop entry with the launcher's installed
# path and installs it. Given KWT_ENTRY_TEMPLATE, KWT_ENTRY_FILE,
# KWT_LAUNCHER_DIR, KWT_PROGRAM and KWT_APPLICATIONS_DIR (the last two
# directories relative to the prefix unless absolute).
if(IS_ABSOLUTE "${KWT_LAUNCHER_DIR}")
  set(launcher "${KWT_LAUNCHER_DIR}/start-game")
else()
  set(launcher "${CMAKE_INSTALL_PREFIX}/${KWT_LAUNCHER_DIR}/start-game")
endif()
if(IS_ABSOLUTE "${KWT_APPLICATIONS_DIR}")
  set(applications "${KWT_APPLICATIONS_DIR}")
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${KWT_APPLICATIONS_DIR}")
endif()

# Exec holds the path as one quoted argument: inside the quotes a backslash,
# a double quote, a backquote and a dollar sign are escaped with a backslash;
# then every backslash of the value is doubled, and a percent sign doubled
# (field codes start with one).
set(quoted "${launcher}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
# TryExec is a plain string value: only its backslashes are escaped.
string(REPLACE "\\" "\\\\" plain "${launcher}")

file(READ "${KWT_ENTRY_TEMPLATE}" entry)
string(REPLACE "@KWT_LAUNCHER@" "\"${quoted}\" ${KWT_PROGRAM}" entry "${entry}")
string(REPLACE "@KWT_TRY_EXEC@" "${plain}" entry "${entry}")
file(WRITE "${KWT_ENTRY_FILE}" "${entry}")
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${KWT_ENTRY_FILE}")
