#pragma once
// Registers the network transfer windows with the child-window registry.
void RegisterNetworkForms();
