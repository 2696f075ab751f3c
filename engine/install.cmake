# What `cmake --install` puts in place besides the demo program itself (installed with its
# target): the script runner, the sample folder under share/, and a desktop entry that opens
# the sample screen from there.
include(GNUInstallDirs)

set(YFL_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/formengine)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/qorda DESTINATION ${YFL_SHARE_DIR})
set(YFL_ICONDIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/formengine.svg
        DESTINATION ${YFL_ICONDIR}/scalable/apps RENAME formengine-demo.svg)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/icons/formengine.png
        DESTINATION ${YFL_ICONDIR}/256x256/apps RENAME formengine-demo.png)

# The script runner lives in a folder configured after this one, so its rule is made once
# every folder has been read.
function(yfl_install_tools)
  if(TARGET yscript)
    install(TARGETS yscript RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL yfl_install_tools)

# The entry names the installed paths, so it is written at install time, under the prefix
# that the installation uses (cmake --install --prefix, DESTDIR); the folders below the
# prefix are this configuration's.
set(YFL_BINDIR ${CMAKE_INSTALL_BINDIR})
set(YFL_SHAREDIR ${YFL_SHARE_DIR})
set(YFL_APPSDIR ${CMAKE_INSTALL_DATADIR}/applications)
set(entry_code [[
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  set(entry "$ENV{DESTDIR}${prefix}/@YFL_APPSDIR@/formengine-demo.desktop")
  message(STATUS "Installing: ${entry}")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Version=1.0
Name=Form engine demo
Name[ja]=部門・社員登録（デモ）
GenericName=Data-entry screen
Comment=Enter, load, save and print a department on the sample data-entry screen
Comment[ja]=部門と社員の入力・読込・保存・印刷
Exec=\"${prefix}/@YFL_BINDIR@/demo\" --folder \"${prefix}/@YFL_SHAREDIR@/qorda\"
Icon=formengine-demo
Terminal=false
Categories=Office;
")
]])
string(CONFIGURE "${entry_code}" entry_code @ONLY)
install(CODE "${entry_code}")
