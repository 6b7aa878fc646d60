#pragma once
// Registers the serial transfer windows with the child-window switcher:
// 302 send all, 301 send marked items, 401 receive, 303 label format send,
// and the modal "frmVersion".
void RegisterSerialForms();
