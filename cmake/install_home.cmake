# Runs at install time: links bin/vardlink to the program in its folder and
# lets the group that may drive the port (lp) change the delays there.

set(home "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VARDLINK_HOME}")
set(bindir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")

# A relative link keeps working when the tree is moved or packaged.
file(MAKE_DIRECTORY "${bindir}")
file(REMOVE "${bindir}/vardlink")
file(CREATE_LINK "../${VARDLINK_HOME}/vardlink" "${bindir}/vardlink" SYMBOLIC)
message(STATUS "Installing: ${bindir}/vardlink -> ../${VARDLINK_HOME}/vardlink")

# Operators who may drive the port may also set its delays, which the setup
# dialog saves as VARDLINK.ini in this folder. The set-group-id bit makes a
# settings file created there belong to lp as well.
execute_process(COMMAND getent group lp RESULT_VARIABLE no_lp OUTPUT_QUIET ERROR_QUIET)
if(no_lp EQUAL 0)
  execute_process(COMMAND chgrp lp "${home}" RESULT_VARIABLE chgrp_failed ERROR_VARIABLE why)
  if(chgrp_failed EQUAL 0)
    execute_process(COMMAND chmod 2775 "${home}")
    message(STATUS "vardlink: ${home} is writable by group lp: its members may save the delays there")
  else()
    string(STRIP "${why}" why)
    message(STATUS "vardlink: could not give ${home} to group lp (${why}); "
                   "only its owner may save the delays there")
  endif()
else()
  message(STATUS "vardlink: this system has no group lp; only the owner of ${home} may save the delays there")
endif()
