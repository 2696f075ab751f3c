# The designer's desktop entry, written at install time under the installation's prefix like
# the demo's. It opens the file it is given, else the data folder's layout.
include(GNUInstallDirs)
set(YFL_DESIGNER_BINDIR ${CMAKE_INSTALL_BINDIR})
set(YFL_DESIGNER_SHAREDIR ${CMAKE_INSTALL_DATADIR}/formengine)
set(YFL_DESIGNER_APPSDIR ${CMAKE_INSTALL_DATADIR}/applications)
set(entry_code [[
  set(prefix "${CMAKE_INSTALL_PREFIX}")
  set(entry "$ENV{DESTDIR}${prefix}/@YFL_DESIGNER_APPSDIR@/formengine-designer.desktop")
  message(STATUS "Installing: ${entry}")
  file(WRITE "${entry}" "[Desktop Entry]
Type=Application
Version=1.0
Name=Screen designer
Name[ja]=画面デザイナー
GenericName=Form designer
Comment=Draw the layout of a data-entry screen and its scripts
Comment[ja]=入力画面のレイアウトとスクリプトの編集
Exec=\"${prefix}/@YFL_DESIGNER_BINDIR@/designer\" %f
Terminal=false
Categories=Development;
")
]])
string(CONFIGURE "${entry_code}" entry_code @ONLY)
install(CODE "${entry_code}")
