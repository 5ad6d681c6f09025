// The one source of the tests' shared precompiled headers.
