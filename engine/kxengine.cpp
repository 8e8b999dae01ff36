// The kxengine shared library is assembled from the engine's static
// components; its exported kx_ functions are defined in kx-capi.
