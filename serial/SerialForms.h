#pragma once
// Registers the serial transfer windows with the child-window switcher:
// send all, send marked items, receive, label format send, and the modal
// "frmVersion".
void RegisterSerialForms();
