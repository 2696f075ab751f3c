-- The Lua 5.4 counterpart of sieve.vbs (for comparing timings only).
local function CountPrimes(n)
    local flags = {}
    for i = 2, n do flags[i] = true end
    local count = 0
    local root = math.floor(math.sqrt(n))
    for i = 2, n do
        if flags[i] then
            count = count + 1
            if i <= root then
                for j = i * i, n, i do flags[j] = false end
            end
        end
    end
    return count
end
local t = os.clock()
local r = CountPrimes(2000000)
print("primes", r)
print(math.floor((os.clock() - t) * 1000))
