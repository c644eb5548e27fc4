// The programs link FreeType and libpng statically; of the maths library
// they reach only libpng's floor, frexp, modf and pow, in code that
// decoding our icons never calls. Loading libm at start costs every run its mapping, relocations
// and function resolvers, so these forward to it, opened on first use.
// Only the programs link this file, and without exporting it: a library
// loaded later binds to libm itself.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

void*
MathFunction(const char* name)
{
	static void* sLibrary = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
	void* function = sLibrary != NULL ? dlsym(sLibrary, name) : NULL;
	if (function == NULL) {
		fprintf(stderr, "cannot load %s from libm.so.6\n", name);
		abort();
	}
	return function;
}

}


extern "C" double
floor(double value)
{
	static auto function = (double (*)(double))MathFunction("floor");
	return function(value);
}


extern "C" double
frexp(double value, int* exponent)
{
	static auto function = (double (*)(double, int*))MathFunction("frexp");
	return function(value, exponent);
}


extern "C" double
modf(double value, double* integral)
{
	static auto function = (double (*)(double, double*))MathFunction("modf");
	return function(value, integral);
}


extern "C" double
pow(double base, double exponent)
{
	static auto function = (double (*)(double, double))MathFunction("pow");
	return function(base, exponent);
}
